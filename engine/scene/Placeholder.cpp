// Placeholder so the library has a source until this folder is filled.
