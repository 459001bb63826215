#pragma once
// The application style that takes the hint delay from platform::hintDelay().
#include <QProxyStyle>

namespace vorn::platform {

class HintDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace vorn::platform
