#pragma once

#include <QLabel>
#include <QLineEdit>

#include "console/console.h"
#include "relay/relay.h"

namespace tovi {

// "Proxy Settings": the relay's status, its addresses and the packet filter.
class ProxyPage : public Page {
    Q_OBJECT
public:
    ProxyPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLineEdit* field(const char* name, const char* accessible, std::string Relay::*member);

    QLabel* lbl_stat1_;
    QLabel* lbl_stat2_;
    QLabel* lbl_proto_;
    QLineEdit* txt_server_;
    QLineEdit* txt_Server_port_;
    QLineEdit* txt_localhost_;
    QLineEdit* txt_bind_;
    QLineEdit* txt_bindport_;
};

}  // namespace tovi
