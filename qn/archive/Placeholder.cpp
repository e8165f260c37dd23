// Replaced as the archive units land.
