// The companion library's entry points are added here as they are built.
