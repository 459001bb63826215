/*
 * Turns raw Qt key and mouse events into calls of the console's press and release handlers. One
 * application-wide event filter sorts events by receiver: keys go to keyPress and keyRelease,
 * mouse presses and releases on the known buttons to buttonEvent, those on the scheme to
 * schemeEvent. These act on one shared ConsoleState. The single place number in pressed_ remembers
 * which button is drawn down for a hot key or a scheme click, so that a later release or a newly
 * shown button can raise it.
 */
#include "console/ui/console_controls.h"

#include "console/console_keys.h"
#include "diagram/ui/scheme_area.h"
#include "platform/hint_delay.h"
#include "console/console_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

namespace vorn {
namespace {

// Native scan codes differ by platform, so the code table follows the Qt platform plugin in use at
// run time. The prefix test also covers names such as "wayland-egl", which share the X11 table;
// another plugin, such as "offscreen", gives None.
KeyCodes platformKeyCodes()
{
    const QString p = QGuiApplication::platformName();
    if (p == QLatin1String("xcb") || p.startsWith(QLatin1String("wayland"))) return KeyCodes::X11;
    if (p == QLatin1String("windows")) return KeyCodes::Windows;
    return KeyCodes::None;
}

int mouseButtonNumber(Qt::MouseButton b)
{
    if (b == Qt::LeftButton) return 1;
    if (b == Qt::RightButton) return 2;
    return 0;
}

}  // namespace

ConsoleControls::ConsoleControls(ConsoleState& w, QWidget* mainWindow, SchemeArea* area)
    : QObject(mainWindow), w_(w), main_(mainWindow), area_(area)
{
    // Filled once, here: a button added to the area later would not be found by the filter.
    area_->forEachButton([this](int place, QPushButton* b) { places_[b] = place; });
    // One filter for the whole application: it sees the keys of every window and the mouse on the
    // buttons and the scheme.
    qApp->installEventFilter(this);
}

ConsoleControls::~ConsoleControls()
{
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp) qApp->removeEventFilter(this);
}

void ConsoleControls::routeFrom(QWidget* window, std::function<bool(const QKeyEvent&)> takes)
{
    others_[window] = std::move(takes);
    // The map is keyed by the raw pointer, so the entry must go with its window; otherwise a new
    // window at the same address would inherit the old rule.
    connect(window, &QObject::destroyed, this, [this, window] { others_.erase(window); });
}

void ConsoleControls::showHints(bool on)
{
    area_->forEachButton([on](int place, QPushButton* b) {
        b->setToolTip(on ? QString::fromStdString(buttonHint(place)) : QString());
    });
}

bool ConsoleControls::eventFilter(QObject* obj, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget) return false;  // the window object that carries the event to its widget
        auto* k = static_cast<QKeyEvent*>(e);
        // Tested before the release branch, so an auto-repeated release of a held key cannot reach
        // keyRelease.
        if (k->isAutoRepeat()) return false;
        QWidget* win = widget->window();
        const bool fromMain = win == main_;
        const auto other = others_.find(win);
        if (!fromMain && other == others_.end()) return false;
        if (e->type() == QEvent::KeyRelease) {
            keyRelease(win);
            return false;
        }
        // With an empty `takes` the console is offered each key press of that window. A true
        // result from keyPress stops the event before the widget sees it.
        if (!fromMain && other->second && other->second(*k)) return false;  // the window's own key
        return keyPress(k);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (obj == area_->scheme()) return schemeEvent(e);
        if (const auto it = places_.find(obj); it != places_.end())
            return buttonEvent(it->second, static_cast<QPushButton*>(obj), e);
        return false;
    case QEvent::MouseMove:
        // `Button1MouseMove`: a console button gets its hint back at the standard delay after a graph
        // window raised it.
        if (places_.count(obj) && platform::hintDelay() > platform::kDefaultHintDelay) {
            platform::setHintDelay(platform::kDefaultHintDelay);
            QToolTip::hideText();
        }
        return false;
    default: return false;
    }
}

bool ConsoleControls::keyPress(QKeyEvent* e)
{
    // A modal dialog keeps the main window's keys to itself.
    if (!enabled_ || QApplication::activeModalWidget()) return false;
    const Qt::KeyboardModifiers m = e->modifiers();
    const KeyboardKey k = physicalKey(platformKeyCodes(), e->nativeScanCode(), e->key());
    const ConsoleAction a = hotKeyAction(k, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
    if (a.kind == ActionKind::None) return false;
    // Returning false leaves the switched-off key to the focused widget.
    if (a.kind == ActionKind::Highlight && !pgUpEnabled_) return false;
    // A recognised hot key is consumed even when performAction returns false; just the button then
    // stays up.
    if (performAction(w_, a, m & Qt::ShiftModifier)) showPressed(a.button);
    return true;
}

void ConsoleControls::keyRelease(QWidget* window)
{
    raisePressed();
    if (window == main_) releaseOnSchemeOrWindow(w_);
    else releaseInOtherWindow(w_);
}

bool ConsoleControls::buttonEvent(int place, QPushButton* b, QEvent* e)
{
    auto* me = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonRelease) {
        // The filter returns true for these events, so QPushButton never handles them itself and
        // its down state has to be set by hand.
        b->setDown(false);
        raisePressed();
        // Places 17 to 28 inclusive and place 29 have release handlers of their own; 16 or 30, for
        // example, ends in releaseMouseButton.
        if (place >= 17 && place <= 28) releaseButtonKey(w_);
        else if (place == 29) releaseHighlightKey(w_);
        else releaseMouseButton(w_);
        return true;
    }
    b->setDown(true);
    pressButton(w_, place, me->modifiers() & Qt::ShiftModifier);
    return true;
}

bool ConsoleControls::schemeEvent(QEvent* e)
{
    auto* me = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonRelease) {
        raisePressed();
        releaseOnSchemeOrWindow(w_);
        return false;
    }
    const QPoint p = me->position().toPoint();
    // A result of 0 means there is no button to show. The event is passed on to the scheme either
    // way.
    if (const int place = clickScheme(w_, mouseButtonNumber(me->button()), p.x(), p.y(), me->modifiers() & Qt::ShiftModifier))
        showPressed(place);
    return false;
}

void ConsoleControls::showPressed(int place)
{
    if (!w_.settings.Pokaz_Knopki) return;
    raisePressed();
    // raisePressed has already reset pressed_ to 0, so a missing or hidden button leaves nothing
    // recorded as pressed.
    if (QPushButton* b = area_->button(place); b && b->isVisible()) {
        b->setDown(true);
        pressed_ = place;
    }
}

void ConsoleControls::raisePressed()
{
    if (pressed_ == 0) return;
    if (QPushButton* b = area_->button(pressed_)) b->setDown(false);
    pressed_ = 0;
}

}  // namespace vorn
