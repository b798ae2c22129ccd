#pragma once

#include "console/console.h"

namespace tovi {

// "Ops": the op list and each op's twelve permissions.
class OpsPage : public Page {
    Q_OBJECT
public:
    explicit OpsPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;
};

}  // namespace tovi
