// An empty translation unit, so that every layer library has a source from the start.
