// Only the host of the libraries' precompiled headers (cmake/TavimorPrecompiled.cmake).
