#pragma once
// The two calls of the step into subsystems that are not built yet: the snapshot and the traffic
// plan's turnover. Each moves to a plain call of its subsystem once that exists; until then a test
// sees the calls here.
namespace vorn {

class PendingPort {
public:
    virtual ~PendingPort() = default;
    // The snapshot: rebuilt in memory every simulated second, also written to disk at the autosave
    // interval (`Sohr_Modeli`).
    virtual void Sohr_Modeli(bool /*toDisk*/) {}
    // `Oborot_Pass`: the traffic plan queues the return working of a train that left the line.
    virtual void Oborot_Pass(int /*nom*/) {}
};

}  // namespace vorn
