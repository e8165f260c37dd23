// Replaced as the edits land.
