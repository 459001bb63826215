/*
 * Wraps Qt's event dispatch so that an exception thrown in an event handler ends in one place.
 * notify catches it and hands it to handleException, which tries the installed handler first, then
 * a DataError's own caption, then a general box. The handler sits in one function-local static, so
 * it can be set before any application object exists.
 */
#include "platform/qt/application.h"

#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/qt/faces.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vorn::platform {
namespace {

std::function<void(const std::exception&)>& handler()
{
    static std::function<void(const std::exception&)> h;
    return h;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installFaceSubstitutes();
    // Qt's own texts (the standard buttons, the edit menus) in Russian, where Qt's translations are
    // installed.
    auto* qtTexts = new QTranslator(this);
    // When no translation loads, Qt keeps its own texts; the translator is a child of the
    // application and is freed with it either way.
    if (qtTexts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("Неизвестная ошибка"));
    }
    // After an exception the event counts as not handled.
    return false;
}

void Application::setExceptionHandler(std::function<void(const std::exception&)> h) { handler() = std::move(h); }

void Application::handleException(const std::exception& e)
{
    if (handler()) {
        handler()(e);
        return;
    }
    if (auto* de = dynamic_cast<const DataError*>(&e)) {
        showErrorBox(de->what(), de->caption());
        return;
    }
    messageBoxes().show({e.what(), "Ошибка в data.dat", BoxIcon::Error, BoxButtons::Ok, BoxModality::Task});
}

}  // namespace vorn::platform
