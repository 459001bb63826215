#pragma once
// The call of the step into a subsystem that is not built yet: the snapshot. It moves to a plain call
// of its subsystem once that exists; until then a test sees the call here.
namespace vorn {

class PendingPort {
public:
    virtual ~PendingPort() = default;
    // The snapshot: rebuilt in memory every simulated second, also written to disk at the autosave
    // interval (`Sohr_Modeli`).
    virtual void Sohr_Modeli(bool /*toDisk*/) {}
};

}  // namespace vorn
