#include "console/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tovi {

namespace {
QString text(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

Answer QtDialogs::message_box(const std::string& message, const std::string& title, Icon icon,
                              Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(text(title));
    box.setText(text(message));
    switch (icon) {
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int result = box.exec();
    if (buttons == Buttons::Ok) return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::string QtDialogs::input_box(const std::string& prompt, const std::string& title) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent_, text(title), text(prompt), QLineEdit::Normal, {}, &ok);
    return ok ? bytes(typed) : std::string();
}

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

std::optional<std::string> QtDialogs::open_file(const FileDialogRequest& request) {
    QString start = text(request.folder);
    if (!request.proposed_name.empty()) start += "/" + text(request.proposed_name);
    const QString path =
        QFileDialog::getOpenFileName(parent_, {}, start, qt_filter(request.filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::save_file(const FileDialogRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(text(request.folder));
    dialog.setNameFilter(qt_filter(request.filter));
    if (!request.default_extension.empty())
        dialog.setDefaultSuffix(text(request.default_extension));
    if (!request.proposed_name.empty()) dialog.selectFile(text(request.proposed_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace tovi
