// Replaced as the data layer lands.
