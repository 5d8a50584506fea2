-- The sample's start-up module "Game": signed and loaded by the first screen like the game-rules
-- image, though nothing in the sample calls into it.
return "Game"
