"""Packages the module's compiled core from the project's CMake build.

The core links the simulator's C++ libraries, so it is built by the project's own CMake tree (in
VINTOREL_BUILD, default the checkout's build/ folder), configured here if need be, and copied in.
"""

import glob
import os
import shutil
import subprocess

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
BUILD = os.path.abspath(os.environ.get("VINTOREL_BUILD", os.path.join(SOURCE, "build")))


def built_core():
    return glob.glob(os.path.join(BUILD, "python", "vintorel", "_core*.so"))


class BuildWithCore(build_py):
    def run(self):
        if not os.path.exists(os.path.join(BUILD, "CMakeCache.txt")):
            subprocess.check_call(["cmake", "-S", SOURCE, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release"])
        subprocess.check_call(["cmake", "--build", BUILD, "--target", "vintorel_python", "-j", str(os.cpu_count() or 2)])
        cores = built_core()
        if not cores:
            raise RuntimeError(f"no vintorel/_core module in {BUILD}: are pybind11-dev and python3-dev installed?")
        super().run()
        target = os.path.join(self.build_lib, "vintorel")
        os.makedirs(target, exist_ok=True)
        for core in cores:
            shutil.copy2(core, target)


class BinaryDistribution(Distribution):
    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithCore}, distclass=BinaryDistribution)
