#include "console/proxy_page.h"

#include <QGridLayout>
#include <utility>

#include "console/proxy_field_edit.h"
#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"

namespace tovi {

ProxyPage::ProxyPage(Console& console, QWidget* parent) : Page(console, "frm_proxy", parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // Created in reading order, which is the tab order.
    auto* socket1 = new QLabel("Socket1", this);
    lbl_stat1_ = label("Ready..", "lbl_stat1", this);
    auto* socket2 = new QLabel("Socket2", this);
    lbl_stat2_ = label("Ready..", "lbl_stat2", this);
    for (QLabel* l : {lbl_stat1_, lbl_stat2_}) l->setWordWrap(true);

    auto* server_label = new QLabel("Server Host / Port", this);
    txt_server_ = field("txt_server", "Server Host");
    txt_Server_port_ = field("txt_Server_port", "Server Port");
    server_label->setBuddy(txt_server_);

    auto* localhost_label = new QLabel("Local Host", this);
    txt_localhost_ = named(new QLineEdit(this), "txt_localhost", "Local Host");
    txt_localhost_->setReadOnly(true);
    localhost_label->setBuddy(txt_localhost_);

    auto* bind_label = new QLabel("Bind Address / Bind Port", this);
    txt_bind_ = field("txt_bind", "Bind Address");
    txt_bindport_ = field("txt_bindport", "Bind Port");
    bind_label->setBuddy(txt_bind_);

    auto* proto_label = new QLabel("Protcol Type=", this);
    lbl_proto_ = label("N/A", "lbl_proto", this);
    chk_packet_ = check_box("Enabled Packet filtering", "chk_packet", this);

    for (QLineEdit* port : {txt_Server_port_, txt_bindport_}) port->setMaximumWidth(60);
    int row = 0;
    grid->addWidget(socket1, row, 0);
    grid->addWidget(lbl_stat1_, row++, 1, 1, 2);
    grid->addWidget(socket2, row, 0);
    grid->addWidget(lbl_stat2_, row++, 1, 1, 2);
    grid->addWidget(server_label, row, 0);
    grid->addWidget(txt_server_, row, 1);
    grid->addWidget(txt_Server_port_, row++, 2);
    grid->addWidget(localhost_label, row, 0);
    grid->addWidget(txt_localhost_, row++, 1, 1, 2);
    grid->addWidget(bind_label, row, 0);
    grid->addWidget(txt_bind_, row, 1);
    grid->addWidget(txt_bindport_, row++, 2);
    grid->addWidget(proto_label, row, 0);
    grid->addWidget(lbl_proto_, row++, 1, 1, 2);
    grid->addWidget(chk_packet_, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    wire();
}

void ProxyPage::wire() {
    // A declined warning leaves the connection fields for the packet filter.
    const std::pair<QLineEdit*, ProxyField> fields[] = {{txt_server_, ProxyField::server},
                                                        {txt_Server_port_, ProxyField::server_port},
                                                        {txt_bind_, ProxyField::bind},
                                                        {txt_bindport_, ProxyField::bind_port}};
    for (const auto& [edit, f] : fields)
        fields_.push_back(new ProxyFieldEdit(console(), edit, f, chk_packet_));

    on_toggle(console(), chk_packet_,
              [](Panels& p, bool checked) { p.switches.set_packet_filter(checked); });
}

QLineEdit* ProxyPage::field(const char* name, const char* accessible) {
    return named(new QLineEdit(this), name, accessible);
}

void ProxyPage::refresh() {
    const Engine& engine = console().engine();
    const Relay& relay = engine.relay();
    const RelayLabels labels = relay.labels();
    show_text(lbl_stat1_, labels.client_side);
    show_text(lbl_stat2_, labels.service_side);
    show_text(lbl_proto_, labels.proto);
    for (ProxyFieldEdit* f : fields_) show_text(f->edit(), engine.proxy_fields().text(f->field()));
    show_text(txt_localhost_, relay.local_host());
    show_checked(chk_packet_, engine.options().packet_filter());
}

}  // namespace tovi
