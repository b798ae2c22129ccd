#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "console/console.h"
#include "operator/proxy_fields.h"

namespace tovi {

class ProxyFieldEdit;

// "Proxy Settings": the relay's status, its addresses and the packet filter.
class ProxyPage : public Page {
    Q_OBJECT
public:
    ProxyPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    void wire();
    QLineEdit* field(const char* name, const char* accessible);

    QLabel* lbl_stat1_;
    QLabel* lbl_stat2_;
    QLabel* lbl_proto_;
    QLineEdit* txt_server_;
    QLineEdit* txt_Server_port_;
    QLineEdit* txt_localhost_;
    QLineEdit* txt_bind_;
    QLineEdit* txt_bindport_;
    QCheckBox* chk_packet_;
    std::vector<ProxyFieldEdit*> fields_;
};

}  // namespace tovi
