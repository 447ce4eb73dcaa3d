// zipfile and unzipfile: zip archives of files and directory trees written
// and extracted through minizip.
#pragma once

[[nodiscard]] int zipfile_cmd();
[[nodiscard]] int unzipfile_cmd();
