#pragma once
// What the console passes to the layout constructor's window.
namespace vorn {

class ConstructorPort {
public:
    virtual ~ConstructorPort() = default;
    // The constructor takes the clicks on the scheme while its window is visible.
    virtual void constructorClick(int /*x*/, int /*y*/) {}
};

}  // namespace vorn
