#include "console/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "console/view_windows.h"

namespace tovi {

namespace {
QString text(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

namespace {

QMessageBox* message_box(QWidget* parent, const Question& q) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(text(q.title));
    box->setText(text(q.text));
    switch (q.icon) {
        case Icon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box->setIcon(QMessageBox::Question);
            break;
        case Icon::Warning:
            box->setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box->setIcon(QMessageBox::Critical);
            break;
    }
    // Enter gives the default answer; Escape (or closing the box) answers No or
    // Cancel, or closes an OK box.
    if (q.buttons == Buttons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else if (q.buttons == Buttons::SaveDiscardCancel) {
        box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    return box;
}

QInputDialog* input_box(QWidget* parent, const Question& q) {
    auto* box = new QInputDialog(parent);
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(text(q.title));
    box->setLabelText(text(q.text));
    box->setTextEchoMode(QLineEdit::Normal);
    box->setTextValue({});
    return box;
}

}  // namespace

QString qt_filter(const std::string& filter) {
    const QStringList parts = text(filter).split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString pattern = parts[i + 1];
        // Qt reads the patterns from the parentheses of the name.
        if (!name.contains('('))
            name += " (" + pattern + ")";
        else
            name = name.left(name.indexOf('(')) + "(" + pattern + ")";
        entries << name;
    }
    return entries.join(";;");
}

namespace {

// The file dialog, in the request's folder with its name proposed. A proposed
// name that carries a folder of its own (the file remembered from the last
// save or load) is proposed in that folder.
QFileDialog* file_dialog(QWidget* parent, const Question& q) {
    const FileDialogRequest& request = q.file;
    const auto mode =
        q.kind == Question::Kind::save_file ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(qt_filter(request.filter));
    if (!request.default_extension.empty())
        dialog->setDefaultSuffix(text(request.default_extension));
    const QDir folder(text(request.folder));
    if (request.proposed_name.empty()) {
        dialog->setDirectory(folder);
    } else {
        const QFileInfo proposed(folder, text(request.proposed_name));
        dialog->setDirectory(proposed.absolutePath());
        dialog->selectFile(proposed.fileName());
    }
    return dialog;
}

}  // namespace

namespace {
// The box shown carries this property while it stands (the adapter that opened
// it, as a number), and a child of this name that receives its answer.
constexpr const char* kShownBox = "tovi_shown_box";
constexpr const char* kAnswerer = "tovi_answer";
}  // namespace

QDialog* QtDialogs::shown() const {
    // A box is a window of its own, over the main window or a view's.
    const auto mark = reinterpret_cast<quintptr>(this);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->property(kShownBox).value<quintptr>() == mark) return dialog;
    }
    return nullptr;
}

QtDialogs::~QtDialogs() {
    if (QDialog* dialog = shown()) {
        // Its answer goes first, with the one connection it had.
        delete dialog->findChild<QObject*>(kAnswerer, Qt::FindDirectChildrenOnly);
        delete dialog;
    }
}

QWidget* QtDialogs::owner() const {
    if (auto* view = qobject_cast<ViewWindow*>(QApplication::activeWindow())) return view;
    return parent_;
}

void QtDialogs::open(const Question& q, ReplyFn reply) {
    QDialog* dialog = nullptr;
    std::function<Reply(int)> answer;
    QWidget* const parent = owner();
    switch (q.kind) {
        case Question::Kind::message: {
            QMessageBox* box = message_box(parent, q);
            answer = [box, buttons = q.buttons](int) {
                if (buttons == Buttons::Ok) return Reply{Answer::Ok, std::nullopt};
                switch (box->standardButton(box->clickedButton())) {
                    case QMessageBox::Yes:
                        return Reply{Answer::Yes, std::nullopt};
                    case QMessageBox::Save:
                        return Reply{Answer::Save, std::nullopt};
                    case QMessageBox::Discard:
                        return Reply{Answer::Discard, std::nullopt};
                    case QMessageBox::Cancel:
                        return Reply{Answer::Cancel, std::nullopt};
                    default:  // No, or the box's window closed
                        return Reply{buttons == Buttons::YesNo ? Answer::No : Answer::Cancel,
                                     std::nullopt};
                }
            };
            dialog = box;
            break;
        }
        case Question::Kind::input: {
            QInputDialog* box = input_box(parent, q);
            answer = [box](int result) {
                if (result != QDialog::Accepted) return Reply{};
                return Reply{Answer::Ok, bytes(box->textValue())};
            };
            dialog = box;
            break;
        }
        case Question::Kind::open_file:
        case Question::Kind::save_file: {
            QFileDialog* box = file_dialog(parent, q);
            answer = [box](int result) {
                if (result != QDialog::Accepted || box->selectedFiles().isEmpty()) return Reply{};
                // File names travel as UTF-8.
                return Reply{Answer::Ok, box->selectedFiles().first().toStdString()};
            };
            dialog = box;
            break;
        }
    }
    dialog->setProperty(kShownBox, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // The answer is received by a child of the box's own, so that only its
    // connection is ever cut (by deleting it): Qt's accessibility cache listens
    // for the box's end too, and a box it was never told of leaves a dead entry
    // that a later box at the same address would be read through.
    auto* answerer = new QObject(dialog);
    answerer->setObjectName(kAnswerer);
    QObject::connect(
        dialog, &QDialog::finished, answerer,
        [this, dialog, answerer, answer = std::move(answer), reply = std::move(reply)](int r) {
            const Reply given = answer(r);
            dialog->setProperty(kShownBox, QVariant());
            answerer->deleteLater();
            dialog->deleteLater();
            if (deliver_) {
                deliver_([reply, given] { reply(given); });
            } else {
                reply(given);
            }
        });
    // Window-modal: the rest of the program goes on; only the window waits.
    dialog->open();
}

void QtDialogs::retext(const std::string& message) {
    if (auto* box = qobject_cast<QMessageBox*>(shown())) box->setText(text(message));
}

}  // namespace tovi
