-- The sample's start-up module "Native": signed and loaded by the first screen like the game-rules
-- image, though nothing in the sample calls into it.
return "Native"
