#pragma once
// The application object. Every event handler runs under `notify`, the last net for an unexpected
// exception: it reaches one handler instead of ending the process.
#include <QApplication>

#include <exception>
#include <functional>

namespace vorn::platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The handler of unexpected exceptions; the default shows the text under "Ошибка в data.dat".
    static void setExceptionHandler(std::function<void(const std::exception&)> handler);
    static void handleException(const std::exception& e);
};

// Runs `f` and hands any exception to the application's handler; for entry points not reached
// through Qt's event dispatch (start-up steps run before the event loop).
template <typename F>
bool guardedCall(F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Application::handleException(e);
    }
    return false;
}

}  // namespace vorn::platform
