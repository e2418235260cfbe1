#include "ide/kelvane/msp430kelvanewindow.h"

MSP430KelvaneWindow::MSP430KelvaneWindow() = default;

MSP430KelvaneWindow::~MSP430KelvaneWindow() = default;
