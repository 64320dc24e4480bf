// machine_id.h -- a text that names this machine: the same on every run and
// different between machines.
#pragma once

#include <string>

// The system's machine identifier (/etc/machine-id, else the D-Bus one), or
// the host name when neither can be read.
std::string Platform_MachineIdentifier();
