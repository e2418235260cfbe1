#pragma once
// The MSP430 peripherals that the debug targets reach by address: the watchdog timer, the flash
// controller and the timers a stopped CPU holds, with the names the family's user's guides give their registers, keys and bits.
// Header only: constants.
#include <cstdint>

namespace msp430 {

// ---- watchdog timer
inline constexpr uint16_t WDTCTL = 0x0120;
// Every write carries the password in its high byte (another value resets the part); reads give
// the read key there instead.
inline constexpr uint16_t WDTPW = 0x5A00;
inline constexpr uint16_t kWdtReadKey = 0x6900;
inline constexpr uint16_t kWdtKeyMask = 0xFF00;
inline constexpr uint16_t WDTHOLD = 0x0080;
inline constexpr uint16_t WDTTMSEL = 0x0010;
inline constexpr uint16_t WDTCNTCL = 0x0008;
inline constexpr uint16_t WDTIS = 0x0003;  // interval select
// The watchdog stopped: what a debugger writes while it holds the CPU.
inline constexpr uint16_t kWdtStopped = WDTPW | WDTHOLD;

// ---- flash controller
inline constexpr uint16_t FCTL1 = 0x0128;
inline constexpr uint16_t FCTL2 = 0x012A;
inline constexpr uint16_t FCTL3 = 0x012C;
// Every write carries the key in its high byte (another value resets the part); reads give the
// read key there instead.
inline constexpr uint16_t FWKEY = 0xA500;
inline constexpr uint16_t FRKEY = 0x9600;
inline constexpr uint16_t kFlashKeyMask = 0xFF00;
// FCTL1: the operation
inline constexpr uint16_t ERASE = 0x0002;
inline constexpr uint16_t MERAS = 0x0004;
inline constexpr uint16_t WRT = 0x0040;
inline constexpr uint16_t BLKWRT = 0x0080;
// FCTL2: the timing generator's clock (FSSEL_1: MCLK) and divider (FN bits, divider FN + 1)
inline constexpr uint16_t FSSEL_1 = 0x0040;
inline constexpr uint16_t FN1 = 0x0002;
// FCTL3: status and lock
inline constexpr uint16_t BUSY = 0x0001;
inline constexpr uint16_t ACCVIFG = 0x0004;
inline constexpr uint16_t WAIT = 0x0008;
inline constexpr uint16_t LOCK = 0x0010;

// The controller's registers after a reset.
inline constexpr uint16_t kFctl1Reset = FRKEY;
inline constexpr uint16_t kFctl2Reset = FRKEY | FSSEL_1 | FN1;
inline constexpr uint16_t kFctl3Reset = FRKEY | WAIT | LOCK;

// ---- timers, held while a debugger holds the CPU
inline constexpr uint16_t BTCTL = 0x0040;  // Basic Timer1's control, a byte
inline constexpr uint8_t BTHOLD = 0x40;
inline constexpr uint16_t TACTL = 0x0160;  // Timer A's and Timer B's controls
inline constexpr uint16_t TBCTL = 0x0180;
inline constexpr uint16_t kTimerModeMask = 0x0030;  // MC: 0 stops the timer

}  // namespace msp430
