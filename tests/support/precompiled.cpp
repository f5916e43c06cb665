// An empty file: the target it belongs to only builds the precompiled header the tests share.
