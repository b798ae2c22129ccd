#include "console/proxy_page.h"

#include <QGridLayout>

#include "console/widgets.h"
#include "core/engine.h"

namespace tovi {

namespace {
QLabel* named_label(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
}  // namespace

ProxyPage::ProxyPage(Console& console, QWidget* parent) : Page(console, "frm_proxy", parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);

    lbl_stat1_ = named_label("lbl_stat1", "Ready..", this);
    lbl_stat2_ = named_label("lbl_stat2", "Ready..", this);
    lbl_proto_ = named_label("lbl_proto", "N/A", this);
    for (QLabel* l : {lbl_stat1_, lbl_stat2_}) l->setWordWrap(true);

    txt_server_ = field("txt_server", "Server Host", &Relay::txt_server);
    txt_Server_port_ = field("txt_Server_port", "Server Port", &Relay::txt_Server_port);
    txt_bind_ = field("txt_bind", "Bind Address", &Relay::txt_bind);
    txt_bindport_ = field("txt_bindport", "Bind Port", &Relay::txt_bindport);
    txt_localhost_ = new QLineEdit(this);
    txt_localhost_->setObjectName("txt_localhost");
    txt_localhost_->setAccessibleName("Local Host");
    txt_localhost_->setReadOnly(true);
    for (QLineEdit* port : {txt_Server_port_, txt_bindport_}) port->setMaximumWidth(60);

    int row = 0;
    grid->addWidget(new QLabel("Socket1", this), row, 0);
    grid->addWidget(lbl_stat1_, row++, 1, 1, 2);
    grid->addWidget(new QLabel("Socket2", this), row, 0);
    grid->addWidget(lbl_stat2_, row++, 1, 1, 2);
    grid->addWidget(new QLabel("Server Host / Port", this), row, 0);
    grid->addWidget(txt_server_, row, 1);
    grid->addWidget(txt_Server_port_, row++, 2);
    grid->addWidget(new QLabel("Local Host", this), row, 0);
    grid->addWidget(txt_localhost_, row++, 1, 1, 2);
    grid->addWidget(new QLabel("Bind Address / Bind Port", this), row, 0);
    grid->addWidget(txt_bind_, row, 1);
    grid->addWidget(txt_bindport_, row++, 2);
    grid->addWidget(new QLabel("Protcol Type=", this), row, 0);
    grid->addWidget(lbl_proto_, row++, 1, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

QLineEdit* ProxyPage::field(const char* name, const char* accessible, std::string Relay::*member) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
        console_.run([this, member, value = bytes(text)] { console_.engine().relay.*member = value; });
    });
    return edit;
}

void ProxyPage::refresh() {
    const Relay& relay = console_.engine().relay;
    show_text(lbl_stat1_, relay.lbl_stat1);
    show_text(lbl_stat2_, relay.lbl_stat2);
    show_text(lbl_proto_, relay.lbl_proto);
    show_text(txt_server_, relay.txt_server);
    show_text(txt_Server_port_, relay.txt_Server_port);
    show_text(txt_localhost_, relay.txt_localhost);
    show_text(txt_bind_, relay.txt_bind);
    show_text(txt_bindport_, relay.txt_bindport);
}

}  // namespace tovi
