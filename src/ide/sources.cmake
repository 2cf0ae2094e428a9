# Files of this area: target_sources(diravizi_gui PRIVATE ...) or target_sources(diravizi_core PRIVATE ...)
