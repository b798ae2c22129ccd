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

QtDialogs::~QtDialogs() {
    if (shown_) {
        QObject::disconnect(answer_);
        delete shown_.data();
    }
}

QWidget* QtDialogs::owner() const {
    if (auto* view = qobject_cast<ViewWindow*>(QApplication::activeWindow())) return view;
    return parent_;
}

void QtDialogs::open(const Question& q, ReplyFn reply) {
    // One box at a time is the core's rule; one left over would only be stale.
    if (shown_) {
        QObject::disconnect(answer_);
        shown_->deleteLater();
    }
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
    shown_ = dialog;
    // Only the answer's own connection is ever cut: Qt's accessibility cache
    // listens for the box's end too, and a box it was never told of leaves a dead
    // entry that a later box at the same address would be read through.
    answer_ = QObject::connect(
        dialog, &QDialog::finished, dialog,
        [this, dialog, answer = std::move(answer), reply = std::move(reply)](int r) {
            const Reply given = answer(r);
            if (shown_ == dialog) {
                shown_.clear();
                QObject::disconnect(answer_);
            }
            dialog->deleteLater();
            reply(given);
        });
    // Window-modal: the rest of the program goes on; only the window waits.
    dialog->open();
}

void QtDialogs::retext(const std::string& message) {
    if (auto* box = qobject_cast<QMessageBox*>(shown_.data())) box->setText(text(message));
}

}  // namespace tovi
