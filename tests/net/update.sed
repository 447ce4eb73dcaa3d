s|^(    folder: +).*$|\1PATH|
