// The real Qt message boxes of every kind: their buttons read in Russian, and the button pressed is
// the answer given.
#include "platform/qt/application.h"
#include "platform/qt/qt_message_boxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn::platform {
namespace {

std::vector<std::string> buttonTexts(const QMessageBox& box)
{
    std::vector<std::string> texts;
    for (QAbstractButton* b : box.buttons()) texts.push_back(b->text().toStdString());
    // The order in which a box lists its buttons is left out of the comparison. The sort goes by
    // UTF-8 bytes, so "ОК" comes before "Отмена" (К starts with D0, т with D1), and the expected
    // lists must be written in that order.
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(QtMessageBoxes, EveryKindOfBoxHasRussianButtonsAndAnswersWithThePressedOne)
{
    int argc = 1;
    char arg0[] = "vorn";
    char* argv[] = {arg0, nullptr};
    // Qt needs its application object before the first widget, so this stands ahead of every box.
    Application app(argc, argv);
    QtMessageBoxes boxes;
    struct Case {
        BoxButtons buttons;
        BoxModality modality;
        std::vector<std::string> texts;  // sorted
        QMessageBox::StandardButton press;
        BoxAnswer answer;
    };
    const Case cases[] = {
        {BoxButtons::Ok, BoxModality::System, {"ОК"}, QMessageBox::Ok, BoxAnswer::Ok},
        {BoxButtons::Ok, BoxModality::Task, {"ОК"}, QMessageBox::Ok, BoxAnswer::Ok},
        {BoxButtons::OkCancel, BoxModality::Task, {"ОК", "Отмена"}, QMessageBox::Cancel, BoxAnswer::Cancel},
        {BoxButtons::OkCancel, BoxModality::Task, {"ОК", "Отмена"}, QMessageBox::Ok, BoxAnswer::Ok},
        {BoxButtons::YesNo, BoxModality::System, {"Да", "Нет"}, QMessageBox::Yes, BoxAnswer::Yes},
        {BoxButtons::YesNo, BoxModality::Task, {"Да", "Нет"}, QMessageBox::No, BoxAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.size());
        std::vector<std::string> seen;
        // show() holds this function until the box is answered, so the press is queued beforehand:
        // the zero timer fires from the event loop that runs while the box is open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The texts are read before the click, because the click ends the box.
            seen = buttonTexts(*box);
            box->button(c.press)->click();
        });
        EXPECT_EQ(boxes.show({"Вопрос", "Рация", BoxIcon::Question, c.buttons, c.modality}), c.answer);
        EXPECT_EQ(seen, c.texts);
    }
    // The box that does not wait for its answer.
    boxes.show({"Сообщение", "Рация", BoxIcon::Information, BoxButtons::Ok, BoxModality::Modeless});
    QMessageBox* modeless = nullptr;
    // Found by search, since no answer comes back to wait for; the visibility test passes over
    // hidden boxes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) modeless = b;
    ASSERT_NE(modeless, nullptr);
    EXPECT_EQ(buttonTexts(*modeless), std::vector<std::string>{"ОК"});
    modeless->close();
}

}  // namespace
}  // namespace vorn::platform
