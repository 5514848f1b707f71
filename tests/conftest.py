from hypothesis import settings

# Sanitizer builds and a loaded machine make single examples slow; speed is not under test.
settings.register_profile("numerra", deadline=None)
settings.load_profile("numerra")
