#pragma once

// Assembler directives around data built into the binary with .incbin. The
// Windows assembler knows no ".previous": the code section the compiler was
// in before is named instead.
#if defined(_WIN32)
#define VELTO_READ_ONLY_SECTION ".section .rdata,\"dr\"\n"
#define VELTO_PREVIOUS_SECTION ".text\n"
#else
#define VELTO_READ_ONLY_SECTION ".section .rodata\n"
#define VELTO_PREVIOUS_SECTION ".previous\n"
#endif
