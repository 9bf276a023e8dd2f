// Filled in by the engine start-up.
