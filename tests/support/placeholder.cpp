// Keeps the fixture library non-empty before its sources exist.
