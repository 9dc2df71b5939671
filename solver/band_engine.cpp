// The band engine's portable build, for any processor.
#include "solver/band_engine_inl.h"
