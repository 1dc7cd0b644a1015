#pragma once
// Finding a file by name as Windows does, without regard to ASCII letter
// case: the office software may write ARTICLE.DBF where a program looks for
// ARTICLE.dbf, or clntgrp.dbf for CLNTGRP.DBF. Windows file systems match
// that way themselves; on Linux the folder is searched.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The files in `folder` (which ends with a separator) named `name` in any
// letter case, as paths: the exact spelling first when it exists, then the
// others in byte order (only Linux can hold more than one). Empty when there
// is none or the folder cannot be read.
std::vector<std::string> FilesNamedIgnoringCase(const std::string& folder, std::string_view name);

}  // namespace platform
