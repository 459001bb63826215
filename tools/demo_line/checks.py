"""Self-checks of the generated line (filled in below)."""


def run(line, scheme, sprites):
    pass
