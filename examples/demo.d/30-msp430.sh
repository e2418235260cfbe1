#!/usr/bin/env bash
# The MSP430 instruction model: instructions given as opcode and constant operands, placed from
# 0x4400 and listed with their bytes; the constant generator shortens immediates, jumps that do not
# reach are relaxed into their long forms, MSP430X forms carry their extension words.
set -euo pipefail
probes=${1:?usage: 30-msp430.sh <build dir> <examples dir>}/probes
echo "-- MOV #0x1234,R5; MOV #0,R5; MOV.B #-1,R5; PUSH #4; CALLA #0"
"$probes/probe_msp430" 4035:1234 4035:0 4075:ff 1230:4 13B0:0
echo "-- JNZ and JMP in reach and out of reach, JN out of reach"
"$probes/probe_msp430" 2000:4600 2000:4A00 3C00:4300 3C00:4000 3000:5000
echo "-- MSP430X: MOVX.A #0x12345,R5; MOVA R7,&0x12345; MOVA -2(R8),R9; PUSHM.W #4,R10; POPM.W #4,R10"
"$probes/probe_msp430" 18004075:12345 0760::12345 0839:-2 153A 1737
