// Exports of the plug-in library.
