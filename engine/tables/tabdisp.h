// tabdisp: the table display of values already in the dataset.
#pragma once

[[nodiscard]] int tabdisp_cmd();
