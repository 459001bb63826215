/*
 * Turns a BoxRequest into a QMessageBox and the button pressed back into a BoxAnswer. A modeless
 * request is shown and answered at once, without the modal hook; the others block in execModal
 * until the box closes.
 */
#include "platform/qt/qt_message_boxes.h"

#include "platform/qt/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace vorn::platform {
namespace {

// The buttons read as on a Russian desktop, whether or not Qt's translations are installed.
void russianButtonTexts(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "ОК"}, {QMessageBox::Cancel, "Отмена"}, {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}};
    // A box returns null for a button it does not have, so one table serves every button set.
    for (const auto& [which, text] : texts)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(text));
}

}  // namespace

BoxAnswer QtMessageBoxes::show(const BoxRequest& r)
{
    if (r.modality == BoxModality::Modeless) {
        // Made on the heap because it outlives this call; WA_DeleteOnClose below frees it when the
        // user closes it.
        auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(r.caption),
                                    QString::fromStdString(displayText(r.text)), QMessageBox::Ok);
        if (r.icon == BoxIcon::Error) box->setIcon(QMessageBox::Critical);
        russianButtonTexts(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
        return BoxAnswer::Ok;
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(r.caption));
    box.setText(QString::fromStdString(displayText(r.text)));
    switch (r.icon) {
    case BoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::None: break;
    }
    switch (r.buttons) {
    case BoxButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case BoxButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case BoxButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // Must follow setStandardButtons, since the buttons to rename exist only from then on.
    russianButtonTexts(box);
    box.setWindowModality(Qt::ApplicationModal);
    // Set before the box is shown, because changing the flags of a visible widget hides it.
    if (r.modality == BoxModality::System) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int answer = execModal(box);
    switch (answer) {
    case QMessageBox::Cancel: return BoxAnswer::Cancel;
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    // Takes Ok and any result not named above. A Yes/No box then answers No and an OK/Cancel box
    // Cancel unless OK was pressed, so an unexpected result never counts as consent there; a box
    // with OK alone answers Ok.
    default: return r.buttons == BoxButtons::YesNo ? BoxAnswer::No : (r.buttons == BoxButtons::OkCancel && answer != QMessageBox::Ok ? BoxAnswer::Cancel : BoxAnswer::Ok);
    }
}

}  // namespace vorn::platform
