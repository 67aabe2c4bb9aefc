#pragma once

#include <string>
#include <string_view>

#include "core/operation_runner.h"
#include "platform/code_page.h"

namespace tamsor {

// The extension of the item on disk, dot included: all that is left of a name
// once the name itself is deleted. Read from the path, so earlier previews do not count.
std::string DeletedName(std::string_view path, CodePage codePage);

// The operation: every row's new name becomes its extension, and every row "Ready".
void PreviewDeleteName(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
