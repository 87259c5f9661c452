// Anchor of the game library; the subsystems add their sources by folder.
