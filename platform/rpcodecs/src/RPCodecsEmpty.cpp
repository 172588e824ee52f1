// Placeholder translation unit until the media sources exist.
