// Whether the objects built for AVX2 (see CMakeLists.txt) may run here.
#ifndef ANALYSIS_AVX2_OBJECTS_H_
#define ANALYSIS_AVX2_OBJECTS_H_

/// True where the program has them (built for amd64) and the processor has AVX2; looked up once.
bool Avx2ObjectsRun();

#endif  // ANALYSIS_AVX2_OBJECTS_H_
