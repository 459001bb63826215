/*
 * Answers the tooltip wake-up delay from hintDelay() at each query and leaves all other hints to
 * the base style.
 */
#include "platform/qt/hint_style.h"

#include "platform/hint_delay.h"

namespace vorn::platform {

int HintDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay) return hintDelay();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace vorn::platform
