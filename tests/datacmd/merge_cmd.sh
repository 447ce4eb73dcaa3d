# _merge names its using file in full in the note on keys that are not unique.
exit 0
