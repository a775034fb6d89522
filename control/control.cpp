// Placeholder until the parameter table lands.
