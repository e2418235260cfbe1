#pragma once
// The Lintrel USB adapter's transports. Device type 1 takes 64-byte command packets, big-endian,
// through a buffered pipe link; device type 5 a byte stream of exact-length packets, little-endian,
// through a framed link, and runs whole algorithms in its firmware. Both open with the adapter's
// USBDevice record as `where`.
struct Msp430dOps;

Msp430dOps* initUsbType1Ops(Msp430dOps* ops);
Msp430dOps* initUsbType5Ops(Msp430dOps* ops);

// Indicator code of type 1's command 8 for a target state.
int usbType1Indicator(int state);
