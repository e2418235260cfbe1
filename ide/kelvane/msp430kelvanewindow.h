#pragma once
// The main window kelvane makes: the product window bound to the MSP430 tool chain.
#include "ide/kelvane/kvaxkelvanewindow.h"

class MSP430KelvaneWindow : public KVAXKelvaneWindow {
    Q_OBJECT
public:
    MSP430KelvaneWindow();
    ~MSP430KelvaneWindow() override;
};
