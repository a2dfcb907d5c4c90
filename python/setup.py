"""Builds the bardolex wheel: the extension module over libbardolex.

The extension links the repository's static libbardolex and the C++ runtime
into itself, so the wheel needs no other file at install time or run time.
The library comes from BARDOLEX_STATIC_LIBRARY when set (the CMake target
passes the one it built), or else is built here with CMake from the
repository's own sources. BARDOLEX_BUILD_BASE moves setuptools' build folder
out of the source tree; BARDOLEX_WERROR=1 makes warnings errors, as CI wants.
"""

import os
import re
import subprocess
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from wheel.bdist_wheel import bdist_wheel

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
BUILD_BASE = Path(os.environ.get("BARDOLEX_BUILD_BASE", HERE / "build")).resolve()
BUILD_BASE.mkdir(parents=True, exist_ok=True)


def project_version():
    """The version in the root CMakeLists.txt's project(), the one source of it."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*bardolex\s+VERSION\s+([0-9.]+)", text)
    if match is None:
        raise SystemExit("no project(bardolex VERSION ...) in " + str(ROOT / "CMakeLists.txt"))
    return match.group(1)


def static_library():
    """The path of libbardolex.a, built with CMake when not given."""
    given = os.environ.get("BARDOLEX_STATIC_LIBRARY")
    if given:
        return Path(given).resolve()
    engine = BUILD_BASE / "engine"
    subprocess.run(
        ["cmake", "-S", str(ROOT), "-B", str(engine), "-G", "Ninja",
         "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
        check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(engine), "--target", "bardolex_library_static"],
                   check=True, stdout=subprocess.DEVNULL)
    return engine / "library" / "libbardolex.a"


class BuildExtension(build_ext):
    """Links with the C++ driver, which knows how to take the C++ runtime in."""

    def build_extensions(self):
        library = static_library()
        for extension in self.extensions:
            extension.extra_objects = [str(library)]
            extension.depends = [str(library)]
        self.compiler.linker_so[0] = os.environ.get("CXX", "g++")
        super().build_extensions()


class StableAbiWheel(bdist_wheel):
    """One wheel for every CPython from 3.9 on: the module uses the stable ABI."""

    def finalize_options(self):
        self.py_limited_api = "cp39"
        super().finalize_options()


setup(
    version=project_version(),
    packages=["bardolex"],
    package_data={"bardolex": ["py.typed", "*.pyi"]},
    zip_safe=False,
    ext_modules=[
        Extension(
            "bardolex._bardolex",
            sources=["src/bardolexmodule.c"],
            include_dirs=[str(ROOT / "include")],
            # Not -Wpedantic: CPython's type slots hold functions as void *.
            extra_compile_args=["-std=c11", "-Wall", "-Wextra"]
            + (["-Werror"] if os.environ.get("BARDOLEX_WERROR") == "1" else []),
            # The C++ runtime's symbols stay inside the module, and its
            # debug information out of the wheel.
            extra_link_args=["-static-libstdc++", "-static-libgcc", "-Wl,--exclude-libs,ALL",
                             "-Wl,--strip-debug", "-Wl,-z,relro", "-Wl,-z,now"],
            py_limited_api=True,
        )
    ],
    cmdclass={"build_ext": BuildExtension, "bdist_wheel": StableAbiWheel},
    options={"build": {"build_base": str(BUILD_BASE)},
             "egg_info": {"egg_base": str(BUILD_BASE)}},
)
