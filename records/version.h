// The program's name and version as it announces itself.
#pragma once

constexpr const char* VEX_PROGRAM_NAME = "Vex Chess";
constexpr const char* VEX_PROGRAM_VERSION = "4.02.118c_QX";
