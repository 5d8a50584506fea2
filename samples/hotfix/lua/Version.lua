-- Which sample content version this image belongs to (the development server carries version 2).
SAMPLE_CONTENT_VERSION = 1
