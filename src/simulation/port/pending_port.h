#pragma once
// The call of the step into a subsystem that is not built yet: the traffic plan's turnover. It moves
// to a plain call of its subsystem once that exists; until then a test sees the call here.
namespace vorn {

class PendingPort {
public:
    virtual ~PendingPort() = default;
    // `Oborot_Pass`: the traffic plan queues the return working of a train that left the line.
    virtual void Oborot_Pass(int /*nom*/) {}
};

}  // namespace vorn
