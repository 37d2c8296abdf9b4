// Placeholder for a layer whose units are not written yet.
