#pragma once

#include <cstddef>
#include <string>

#include "core/operation_runner.h"

namespace tamsor {

// Puts "%d_" in front of the name, in place: the row's place in the list, from 1.
void AddNumberPrefix(std::string& name, std::size_t number);

// The operation: every row numbered in list order and "Ready".
OperationEnd PreviewNumbering(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
